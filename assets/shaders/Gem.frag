// Gems: the gem picture as colour, hard facet highlights, a cool rim and a
// slow glint that runs across the facets.
#include "Common.glsl"

in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _Specular;
uniform float _Rim;

out vec4 o_Color;

void main() {
    vec4 picture = texture(_MainTex, v_UV) * _Color;
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPosition - v_WorldPosition);
    float shadow;
    vec3 color = Shade(picture.rgb, n, v_WorldPosition, max(_Glossiness, 8.0), _Specular, shadow);
    // A fake environment: brighter toward the sky in the reflected direction.
    vec3 r = reflect(-v, n);
    color += picture.rgb * mix(0.05, 0.35, clamp(r.y, 0.0, 1.0));
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * (_Rim > 0.0 ? _Rim : 0.4);
    color += vec3(0.85, 0.92, 1.0) * rim;
    float glint = pow(max(sin(dot(v_WorldPosition, vec3(7.0, 3.0, 5.0)) + u_Time * 1.3), 0.0), 24.0);
    color += vec3(1.0) * glint * 0.35 * shadow;
    o_Color = vec4(color, 1.0);
}
