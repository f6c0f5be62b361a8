// Shared lighting: one directional light with a filtered shadow map, and a
// sky/ground ambient term. Colours are display values (no gamma conversion).

uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;   // toward the light
uniform vec3 u_LightColor;       // colour times intensity
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientGround;
uniform mat4 u_LightViewProjection;
uniform sampler2DShadow u_ShadowMap;
uniform float u_ShadowsEnabled;
uniform float u_ShadowStrength;
uniform float u_ShadowTexel;
uniform float u_ReceiveShadows;
uniform float u_Time;

// 1 in full light, down to 1 - strength in full shade. The shade is a tent
// over the map's depth compares, two texels either side of the point, from
// four taps of the hardware compare: each sits between two texels along each
// axis, where its bilinear blend gives them their tent weights, and carries
// their sum. Light::ShadowResolution sets how wide that is in the world.
float ShadowFactor(vec3 worldPosition, vec3 worldNormal) {
    if (u_ShadowsEnabled < 0.5 || u_ReceiveShadows < 0.5) return 1.0;
    float facing = dot(worldNormal, u_LightDirection);
    if (facing <= 0.0) return 1.0 - u_ShadowStrength;
    vec3 biased = worldPosition + worldNormal * 0.004 * (1.0 - facing);
    vec4 light = u_LightViewProjection * vec4(biased, 1.0);
    vec3 p = light.xyz / light.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    // In texels from the centre of texel i: the four texels i-1 .. i+2 weigh
    // 1-f, 2-f, 1+f and f (over 4); a tap between the first two carries their
    // sum 3-2f, one between the last two 1+2f.
    vec2 u = p.xy / u_ShadowTexel - 0.5;
    vec2 i = floor(u);
    vec2 f = u - i;
    vec2 low = 3.0 - 2.0 * f, high = 1.0 + 2.0 * f;
    vec2 a = (i - 0.5 + (2.0 - f) / low) * u_ShadowTexel;
    vec2 b = (i + 1.5 + f / high) * u_ShadowTexel;
    float z = p.z - 0.0004;
    float lit = low.y * (low.x * textureLod(u_ShadowMap, vec3(a.x, a.y, z), 0.0) +
                         high.x * textureLod(u_ShadowMap, vec3(b.x, a.y, z), 0.0)) +
                high.y * (low.x * textureLod(u_ShadowMap, vec3(a.x, b.y, z), 0.0) +
                          high.x * textureLod(u_ShadowMap, vec3(b.x, b.y, z), 0.0));
    return mix(1.0, lit / 16.0, u_ShadowStrength);
}

vec3 Ambient(vec3 n) {
    return mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);
}

// Diffuse and a Blinn-Phong highlight; `gloss` is the exponent, `specular` its strength.
vec3 Shade(vec3 albedo, vec3 n, vec3 worldPosition, float gloss, float specular, out float shadow) {
    vec3 v = normalize(u_CameraPosition - worldPosition);
    vec3 l = normalize(u_LightDirection);
    shadow = ShadowFactor(worldPosition, n);
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float highlight = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), gloss) * specular : 0.0;
    return albedo * (Ambient(n) + u_LightColor * diffuse * shadow) + u_LightColor * highlight * shadow;
}
