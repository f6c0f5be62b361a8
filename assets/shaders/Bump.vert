// Lit surfaces: positions to clip space, with world position, normal and UVs
// for the fragment stage. `_PlanarUV` 1 maps the texture across the object's
// x and z instead of the mesh UVs (for geometry assembled without UVs).
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Tangent;

uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProjection;
uniform float _PlanarUV;
uniform float _PlanarScale;

out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_UV;
out vec3 v_ObjectPosition;
out vec4 v_Tangent;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    float scale = _PlanarScale > 0.0 ? _PlanarScale : 1.0;
    v_UV = _PlanarUV > 0.5 ? a_Position.xz * scale + 0.5 : a_UV;
    v_ObjectPosition = a_Position;
    v_Tangent = a_Tangent;
    gl_Position = u_ViewProjection * world;
}
