// Camera-facing quads, one instance per particle: a_Instance0 holds the
// world position and size, a_Instance1 the colour. Each quad comes half its
// size toward the eye, so a particle on a surface is not cut by it.
layout(location = 0) in vec3 a_Position;   // quad corner, -0.5..0.5
layout(location = 2) in vec2 a_UV;
layout(location = 5) in vec4 a_Instance0;
layout(location = 6) in vec4 a_Instance1;

uniform mat4 u_View;
uniform mat4 u_ViewProjection;

out vec2 v_UV;
out vec4 v_Color;

void main() {
    vec3 right = vec3(u_View[0][0], u_View[1][0], u_View[2][0]);
    vec3 up = vec3(u_View[0][1], u_View[1][1], u_View[2][1]);
    vec3 eye = -(transpose(mat3(u_View)) * u_View[3].xyz);
    vec3 centre = a_Instance0.xyz;
    vec3 toEye = eye - centre;
    if (dot(toEye, toEye) > 0.0) centre += normalize(toEye) * (0.5 * a_Instance0.w);
    vec3 world = centre + (right * a_Position.x + up * a_Position.y) * a_Instance0.w;
    v_UV = a_UV;
    v_Color = a_Instance1;
    gl_Position = u_ViewProjection * vec4(world, 1.0);
}
