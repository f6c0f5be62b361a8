// Touch area visuals: a flat rounded panel in the mesh's UV square.
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;

out vec2 v_UV;

void main() {
    v_UV = a_UV;
    gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0);
}
