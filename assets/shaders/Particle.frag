// Additive sparkles: the particle texture (a soft star by default) times the
// particle's colour.
in vec2 v_UV;
in vec4 v_Color;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _UseTexture;

out vec4 o_Color;

void main() {
    float shape;
    if (_UseTexture > 0.5) {
        shape = texture(_MainTex, v_UV).a;
    } else {
        vec2 p = abs(v_UV - 0.5) * 2.0;
        float core = max(0.0, 1.0 - length(p) * 1.6);
        float star = max(0.0, 1.0 - p.x * 8.0) * max(0.0, 1.0 - p.y) + max(0.0, 1.0 - p.y * 8.0) * max(0.0, 1.0 - p.x);
        shape = clamp(core * core + star * 0.8, 0.0, 1.0);
    }
    vec4 color = v_Color * _Color;
    o_Color = vec4(color.rgb * shape * color.a, shape * color.a);
}
