// The game tile's top plate: the tile texture, darkened where the baked
// contact shading says a raised chain stands close. "_FakeAOTex" holds the
// chains seen from straight above (alpha 1 where a chain is), mapped across
// the plate like the tile texture; blurring its alpha gives the soft shade.
#include "Common.glsl"

in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _FakeAOTex;
#pragma default _FakeAOTex clear
uniform float _Glossiness;
uniform float _Specular;
uniform float _AORadius;    // in texture units
uniform float _AOStrength;  // 0..1
uniform vec4 _AOColor;

out vec4 o_Color;

const vec2 kTaps[12] = vec2[](
    vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
    vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
    vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color;
    float radius = _AORadius > 0.0 ? _AORadius : 0.03;
    float cover = texture(_FakeAOTex, v_UV).a * 0.5;
    for (int i = 0; i < 12; ++i) cover += texture(_FakeAOTex, v_UV + kTaps[i] * radius).a;
    cover /= 12.5;
    float occlusion = clamp(cover * 1.6, 0.0, 1.0) * (_AOStrength > 0.0 ? _AOStrength : 0.6);
    vec3 aoTint = _AOColor.a > 0.0 ? _AOColor.rgb : vec3(0.0);
    albedo.rgb = mix(albedo.rgb, albedo.rgb * aoTint, occlusion);
    vec3 n = normalize(v_Normal);
    float shadow;
    vec3 color = Shade(albedo.rgb, n, v_WorldPosition, max(_Glossiness, 1.0), _Specular * (1.0 - occlusion), shadow);
    o_Color = vec4(color, 1.0);
}
