// A vertical gradient with a soft glow in the middle.
in vec2 v_Screen;

uniform vec4 _TopColor;
uniform vec4 _BottomColor;
uniform vec4 _GlowColor;

out vec4 o_Color;

void main() {
    vec3 color = mix(_BottomColor.rgb, _TopColor.rgb, smoothstep(0.0, 1.0, v_Screen.y));
    float glow = 1.0 - smoothstep(0.0, 0.75, length((v_Screen - vec2(0.5, 0.55)) * vec2(1.6, 1.0)));
    color += _GlowColor.rgb * _GlowColor.a * glow;
    o_Color = vec4(color, 1.0);
}
