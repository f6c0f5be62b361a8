// A translucent panel with a soft rounded edge, tinted by the blink colour.
in vec2 v_UV;

uniform vec4 _Color;
uniform float _Corner;    // corner radius in UV units
uniform float _Softness;  // edge width in UV units

out vec4 o_Color;

void main() {
    float corner = _Corner > 0.0 ? _Corner : 0.18;
    float soft = _Softness > 0.0 ? _Softness : 0.06;
    vec2 q = abs(v_UV - 0.5) - (0.5 - corner);
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - corner;
    float alpha = 1.0 - smoothstep(-soft, 0.0, distance);
    float rim = smoothstep(-soft * 2.5, -soft, distance) * 0.5;
    o_Color = vec4(_Color.rgb + rim * 0.3, _Color.a * alpha * (0.6 + rim));
}
