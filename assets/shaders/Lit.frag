// Lit, textured surfaces: tile walls, frames, markers and plates.
#include "Common.glsl"

in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _Specular;

out vec4 o_Color;

void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color;
    vec3 n = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
    float shadow;
    vec3 color = Shade(albedo.rgb, n, v_WorldPosition, max(_Glossiness, 1.0), _Specular, shadow);
    o_Color = vec4(color, 1.0);
}
