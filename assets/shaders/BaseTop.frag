// The game tile's top plate: the tile texture, darkened where the baked
// contact shading says a raised chain stands close. "_FakeAOTex" holds the
// chains seen from straight above (alpha 1 where a chain is), mapped across
// the plate like the tile texture, and in its red channel that silhouette
// blurred once at bake time (ContactShadeBlur): the soft shade.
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
uniform float _AOStrength;  // 0..1
uniform vec4 _AOColor;

out vec4 o_Color;

void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color;
    float cover = texture(_FakeAOTex, v_UV).r;
    float occlusion = clamp(cover * 1.6, 0.0, 1.0) * (_AOStrength > 0.0 ? _AOStrength : 0.6);
    vec3 aoTint = _AOColor.a > 0.0 ? _AOColor.rgb : vec3(0.0);
    albedo.rgb = mix(albedo.rgb, albedo.rgb * aoTint, occlusion);
    vec3 n = normalize(v_Normal);
    float shadow;
    vec3 color = Shade(albedo.rgb, n, v_WorldPosition, max(_Glossiness, 1.0), _Specular * (1.0 - occlusion), shadow);
    o_Color = vec4(color, 1.0);
}
