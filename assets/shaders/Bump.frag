// Raised chains and loops: a two-colour gradient from the foot to the top of
// the chain, with a glossy highlight. When the chain's tangents hold its
// position in its own bounding box (-1..1, w = 0), the gradient follows that
// box; otherwise it follows the object's height.
#include "Common.glsl"

in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec3 v_ObjectPosition;
in vec4 v_Tangent;

uniform vec4 _Color;       // top
uniform vec4 _BaseColor;   // foot
uniform float _Height;     // object-space height of the top, for the fallback gradient
uniform float _Glossiness;
uniform float _Specular;

out vec4 o_Color;

void main() {
    float t;
    if (abs(v_Tangent.w) < 0.5)
        t = clamp(v_Tangent.y * 0.5 + 0.5, 0.0, 1.0);
    else
        t = clamp(v_ObjectPosition.y / (_Height > 0.0 ? _Height : 0.05), 0.0, 1.0);
    vec3 albedo = mix(_BaseColor.a > 0.0 ? _BaseColor.rgb : _Color.rgb * 0.6, _Color.rgb, smoothstep(0.0, 1.0, t));
    vec3 n = normalize(v_Normal);
    float shadow;
    vec3 color = Shade(albedo, n, v_WorldPosition, max(_Glossiness, 1.0), _Specular, shadow);
    o_Color = vec4(color, 1.0);
}
