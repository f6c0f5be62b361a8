// A full-screen triangle given in clip space, drawn with the identity transform.
layout(location = 0) in vec3 a_Position;
out vec2 v_Screen;
void main() {
    v_Screen = a_Position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}
