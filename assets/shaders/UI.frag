// Texture (or glyph coverage) times colour; rounded corners cut by distance
// to the rounded box, one pixel of smoothing.
in vec2 v_UV;
in vec4 v_Color;
in vec2 v_Local;
flat in vec2 v_HalfSize;
flat in float v_Radius;
uniform sampler2D u_Texture;
out vec4 o_Color;
void main() {
    vec4 color = texture(u_Texture, v_UV) * v_Color;
    if (v_Radius > 0.0) {
        vec2 q = abs(v_Local) - (v_HalfSize - vec2(v_Radius));
        float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_Radius;
        color.a *= clamp(0.5 - distance, 0.0, 1.0);
    }
    o_Color = color;
}
