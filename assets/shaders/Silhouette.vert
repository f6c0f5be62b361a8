// Shapes only, for passes that need where a surface is and not how it looks
// (the contact-shading bake). Positions are computed exactly as the lit
// shaders do, so a surface covers the same pixels as with its own shader.
layout(location = 0) in vec3 a_Position;

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    gl_Position = u_ViewProjection * world;
}
