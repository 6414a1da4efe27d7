/*
 * Holds the GLSL sources of the world's two shader stages. The vertex stage places a unit
 * primitive by its instance matrix and passes on normal, position, colour and stripe data; the
 * fragment stage lights and hazes the result. The out and in declarations must agree in name and
 * type, or the program does not link. Attribute locations 0 to 7 have to match the vertex setup.
 */
#pragma once

namespace vexo::window::world {

// Per vertex: position and normal of the unit primitive. Per instance: the model matrix
// (four columns), the colour and the stripe pattern.
inline constexpr const char* kWorldVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 model_c0;
layout(location = 3) in vec4 model_c1;
layout(location = 4) in vec4 model_c2;
layout(location = 5) in vec4 model_c3;
layout(location = 6) in vec4 color;
layout(location = 7) in vec4 pattern;
uniform mat4 view_projection;
uniform vec3 eye;
out vec3 world_normal;
out vec3 world_position;
out vec4 surface_color;
out float stripe_coordinate;
flat out float striped;
void main() {
    mat4 model = mat4(model_c0, model_c1, model_c2, model_c3);
    vec4 world = model * vec4(position, 1.0);
    world_position = world.xyz;
    // Right for boxes and other axis-aligned faces under non-uniform scale; near enough
    // for the round shapes.
    world_normal = mat3(model) * normal;
    surface_color = color;
    striped = pattern.x;
    stripe_coordinate = (position.z + 0.5) * pattern.z + pattern.y * pattern.z;
    gl_Position = view_projection * world;
}
)";

// Stripes darken the first half of each unit of stripe_coordinate: with pattern.z = 4 and
// pattern.y = 0 a primitive shows four dark and light pairs along its local z. The 1e-4 keeps
// normalize() from a zero vector when the sun stands straight overhead. Fog needs fog_range.y to
// differ from fog_range.x; with 80 and 450 a surface 265 metres away is mixed half into the sky.
inline constexpr const char* kWorldFragmentShader = R"(#version 330 core
in vec3 world_normal;
in vec3 world_position;
in vec4 surface_color;
in float stripe_coordinate;
flat in float striped;
uniform vec3 eye;
uniform vec3 sun_direction;
uniform vec3 sun_color;
uniform vec3 ambient_color;
uniform vec3 sky_color;
uniform vec2 fog_range;
out vec4 frag_color;
void main() {
    vec3 n = normalize(world_normal);
    float sun = max(dot(n, -sun_direction), 0.0);
    // Sky light from above, less of it bounced up from the ground, and a weak fill from
    // the side away from the sun, so that no face is left flat and dark.
    vec3 ambient = ambient_color * mix(0.65, 1.0, 0.5 + 0.5 * n.y);
    vec3 away_from_sun = normalize(vec3(sun_direction.x, 0.0, sun_direction.z) + 1e-4);
    float fill = 0.3 * max(dot(n, away_from_sun), 0.0);
    vec3 base = surface_color.rgb;
    if (striped > 0.5 && fract(stripe_coordinate) < 0.5)
        base *= 0.35;
    vec3 lit = base * (ambient + sun_color * sun + vec3(fill));
    float distance_to_eye = length(world_position - eye);
    float fog = clamp((distance_to_eye - fog_range.x) / (fog_range.y - fog_range.x), 0.0, 1.0);
    frag_color = vec4(mix(lit, sky_color, fog), 1.0);
}
)";

}  // namespace vexo::window::world
