// The material's colour, unlit, and alpha 1 wherever the surface is: what a
// bake that reads only coverage needs, without the lighting and shadow taps.
uniform vec4 _Color;

out vec4 o_Color;

void main() { o_Color = vec4(_Color.rgb, 1.0); }
