// The top plate's soft contact shade, worked out once when a tile is baked
// instead of in every frame's fragments: the blur of the chains' silhouette
// (the bake's alpha). Writes the blurred cover into rgb, which the plate
// reads, and keeps the silhouette in alpha.
in vec2 v_UV;

uniform sampler2D _MainTex;
uniform float _AORadius;  // in texture units, as the plate's material has it

out vec4 o_Color;

const vec2 kTaps[12] = vec2[](
    vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
    vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
    vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

void main() {
    float radius = _AORadius > 0.0 ? _AORadius : 0.03;
    float silhouette = texture(_MainTex, v_UV).a;
    float cover = silhouette * 0.5;
    for (int i = 0; i < 12; ++i) cover += texture(_MainTex, v_UV + kTaps[i] * radius).a;
    o_Color = vec4(vec3(cover / 12.5), silhouette);
}
