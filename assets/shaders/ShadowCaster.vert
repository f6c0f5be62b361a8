// Depth from the light, for the shadow map.
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_LightViewProjection;
void main() { gl_Position = u_LightViewProjection * u_Model * vec4(a_Position, 1.0); }
