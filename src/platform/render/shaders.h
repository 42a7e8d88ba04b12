// SPDX-License-Identifier: MIT
#pragma once
// GLSL 3.30 core sources of the renderer, shared with the bare frame benchmark so that
// both draw with the same shader cost.
#include <string>

namespace sky::shaders {

// The haze between the eye and what it sees, shared by the meshes, the particles and the
// sky so that the far world and the sky at the horizon are one colour: none before the
// fog's start, thickening with distance, all of it at the fog's end.
#define SKYLIFT_GLSL_HAZE_AMOUNT                                                                             \
    "float hazeAmount(float dist) {\n"                                                                       \
    "    float x = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);\n"                         \
    "    return (1.0 - exp(-4.0 * x * x)) / (1.0 - exp(-4.0));\n"                                            \
    "}\n"
// Its colour looking along `dir`: warmer and brighter towards the sun.
#define SKYLIFT_GLSL_HAZE_COLOR                                                                              \
    "vec3 hazeColor(vec3 dir) {\n"                                                                           \
    "    float s = max(dot(dir, uSunDir), 0.0);\n"                                                           \
    "    return uFogColor + uSunColor * vec3(1.0, 0.86, 0.62) * (0.16 * pow(s, 8.0) + 0.1 * pow(s, "         \
    "48.0));\n"                                                                                              \
    "}\n"
// Value noise: the ground's detail and the clouds.
#define SKYLIFT_GLSL_NOISE                                                                                   \
    "float hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }\n"                  \
    "float vnoise(vec2 p) {\n"                                                                               \
    "    vec2 i = floor(p), f = fract(p);\n"                                                                 \
    "    vec2 u = f * f * (3.0 - 2.0 * f);\n"                                                                \
    "    return mix(mix(hash2(i), hash2(i + vec2(1, 0)), u.x), mix(hash2(i + vec2(0, 1)), hash2(i + "        \
    "vec2(1, 1)), u.x), u.y);\n"                                                                             \
    "}\n"                                                                                                    \
    "float fbm(vec2 p) { return vnoise(p) * 0.5 + vnoise(p * 2.03 + 7.1) * 0.3 + vnoise(p * 4.1 + 3.3) * "   \
    "0.2; }\n"

// Meshes, terrain and water. Per-instance model matrix, colour and emission; flat
// shading from screen-space derivatives so one mesh serves both looks.
// Made in variants as the fragment shader (meshVertex below): only water moves with waves.
inline constexpr const char* kMeshVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
uniform float uTime;
uniform vec3 uWave;  // height, length, speed; height 0 = no waves
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
out float vShore;  // water: the vertex's shore (its own alpha), 1 in open water
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
#ifdef WATER
    if (uWave.x > 0.0) {
        float k = 6.2831853 / uWave.y;
        float t = uTime * uWave.z;
        w.y += uWave.x * (sin(w.x * k + t) * 0.6 + sin((w.z * 0.8 + w.x * 0.3) * k * 1.37 - t * 1.3) * 0.4);
    }
#endif
    vWorld = w.xyz;
    vNormal = mat3(model) * aNormal;
    vUv = aUv;
    vColor = aColor * iColor;
    vEmission = iEmission;
    vShore = aColor.a;
    gl_Position = uViewProj * w;
}
)";

// Made in variants (meshFragment below): a software rasteriser runs both sides of a
// branch on a uniform, so the ground's noise, the water's foam and the shadow map's taps
// are compiled only into the programs of the draws that use them.
inline constexpr const char* kMeshFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
in float vShore;
uniform sampler2D uTex;
uniform float uTime;
uniform int uFlat;
uniform vec3 uCamPos;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;  // colour times intensity
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end
uniform int uPointCount;
uniform vec4 uPointPos[8];    // xyz, range
uniform vec4 uPointColor[8];  // rgb times intensity
uniform vec4 uWaterDeep;      // water: the colour seen looking down into it; a = 0 otherwise
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;   // world to the sun's depth texture, 0..1
uniform int uShadows;
uniform float uShadowTexel;   // 1 / map size
uniform vec4 uGround;         // water level, beach top, field top, rock slope
out vec4 fragColor;
)" SKYLIFT_GLSL_NOISE SKYLIFT_GLSL_HAZE_AMOUNT SKYLIFT_GLSL_HAZE_COLOR R"(

vec3 groundColor(vec3 w, vec3 n) {
    const vec3 sand = vec3(0.86, 0.79, 0.58), wetSand = vec3(0.66, 0.60, 0.45), grass = vec3(0.38, 0.60, 0.25),
               darkGrass = vec3(0.25, 0.45, 0.19), rock = vec3(0.52, 0.49, 0.45), darkRock = vec3(0.38, 0.36, 0.34);
    const vec3 fieldA = vec3(0.72, 0.66, 0.33), fieldB = vec3(0.47, 0.56, 0.22), fieldC = vec3(0.55, 0.42, 0.27);
    float fine = fbm(w.xz * 0.45), coarse = fbm(w.xz * 0.035);
    float slope = 1.0 - clamp(n.y, 0.0, 1.0);
    vec3 c = mix(grass, darkGrass, smoothstep(0.35, 0.75, coarse));
    // Fields: a patchwork of strips in the lowland, each cell its own crop.
    vec2 cell = floor((w.xz + vec2(coarse * 18.0)) / vec2(38.0, 26.0));
    float crop = hash2(cell);
    if (w.y < uGround.z && crop > 0.6 && slope < 0.08) {
        vec3 fc = crop > 0.87 ? fieldA : crop > 0.74 ? fieldB : fieldC;
        float rows = 0.94 + 0.06 * sin((crop > 0.74 ? w.x : w.z) * 1.6);
        float edge = smoothstep(uGround.z, uGround.z - 3.0, w.y) * smoothstep(0.08, 0.04, slope);
        c = mix(c, fc * rows, edge);
    }
    c *= 0.86 + 0.28 * fine;
    // Beach: sand just above the water, darker where the waves wet it.
    float beach = smoothstep(uGround.y + 0.8, uGround.y - 0.4, w.y + (fine - 0.5) * 1.2);
    c = mix(c, mix(sand, wetSand, smoothstep(uGround.x + 1.2, uGround.x, w.y)) * (0.92 + 0.16 * fine), beach);
    // Rock on the steep faces.
    float r = smoothstep(uGround.w - 0.08, uGround.w + 0.08, slope + (fine - 0.5) * 0.12);
    c = mix(c, mix(rock, darkRock, fine), r);
    return c;
}

// Water by its depth: the deep colour where it is deep and seen from above, lighter and
// clearer over the shallows, fading out on the bank behind a line of drifting foam. The
// shore comes from the mesh (1 in open water, 0 where the water meets the ground).
vec4 waterColor(vec4 base, vec3 n) {
    float shore = clamp(vShore, 0.0, 1.0);
    float alpha = shore > 0.001 ? base.a / vShore : base.a;  // the water's own alpha
    float facing = abs(dot(n, normalize(uCamPos - vWorld)));
    float down = facing * facing * shore;
    vec3 shallow = base.rgb * vec3(0.6, 1.0, 0.95) + vec3(0.10, 0.16, 0.12);
    vec3 c = mix(mix(shallow, base.rgb, shore), uWaterDeep.rgb, down);
    float a = mix(alpha, max(alpha, uWaterDeep.a), down) * smoothstep(0.0, 0.45, shore);
    float band = smoothstep(0.004, 0.02, shore) * (1.0 - smoothstep(0.04, 0.12, shore));
    if (band > 0.0) {
        vec2 drift = vWorld.xz * 0.45 + vec2(uTime * 0.12, -uTime * 0.09);
        float froth = fbm(drift) + 0.15 * sin(uTime * 1.4 + dot(vWorld.xz, vec2(0.21, 0.17)));
        float foam = band * smoothstep(0.5, 0.7, froth) * 0.75;
        c = mix(c, vec3(0.94, 0.97, 1.0), foam);
        a = max(a, foam * 0.8);
    }
    return vec4(c, a);
}

float sunShadow(vec3 w, vec3 n) {
#ifndef SHADOWED
    return 1.0;
#endif
    if (uShadows == 0) return 1.0;
    vec4 s = uShadowMatrix * vec4(w + n * 0.08, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // 3x3 taps of the hardware's 2x2 comparison: a soft edge without banding.
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.25, p.z - 0.0009));
    float lit = sum / 9.0;
    // Fade out towards the map's border so its end is never seen as a line.
    vec2 e = min(p.xy, 1.0 - p.xy);
    return mix(1.0, lit, smoothstep(0.0, 0.08, min(e.x, e.y)));
}

void main() {
    vec3 n = uFlat != 0 ? normalize(cross(dFdy(vWorld), dFdx(vWorld))) : normalize(vNormal);
    if (uFlat == 0 && !gl_FrontFacing) n = -n;
    vec4 base = texture(uTex, vUv) * vColor;
#ifdef TERRAIN
    base = vec4(groundColor(vWorld, normalize(vNormal)), 1.0);
#endif
#ifdef WATER
    if (uWaterDeep.a > 0.0) base = waterColor(base, n);
#endif
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float sun = max(dot(n, uSunDir), 0.0) * sunShadow(vWorld, n);
    light += uSunColor * sun;
    // The open sky on the side away from the sun lights what the sun does not: a face
    // turned from it (a cliff, a wall in shadow) keeps its shape instead of going flat dark.
    vec3 away = normalize(vec3(-uSunDir.x, 0.25, -uSunDir.z));
    light += uSkyAmbient * 0.8 * max(dot(n, away), 0.0) * (1.0 - sun);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i].rgb * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    vec3 c = base.rgb * light;
    if (vEmission.a > 0.5) c += vEmission.rgb;
    vec3 toFrag = vWorld - uCamPos;
    float dist = length(toFrag);
    fragColor = vec4(mix(c, hazeColor(toFrag / max(dist, 1e-4)), hazeAmount(dist)), base.a);
}
)";

// The mesh programs: plain, ground (coloured by height and slope instead of by vertex)
// and water, each without and with the sun's shadow map; index kind * 2 + shadowed.
enum MeshKind : int { kMeshPlain = 0, kMeshGround = 1, kMeshWater = 2 };
// Three kinds times two shadow variants, so valid indexes run from 0 to 5. Another MeshKind needs
// this raised by two: kind 3 would give 6 and 7, past the end of a table of this size.
inline constexpr int kMeshPrograms = 6;
// Water wins when both `ground` and `water` are set, since a program holds one kind. The shadow
// flag is the lowest bit: shadowed ground gives 1 * 2 + 1 = 3, unshadowed water 2 * 2 + 0 = 4.
// meshDefines takes the number apart again, so the packing must change in both together.
inline int meshProgram(bool ground, bool water, bool shadowed) {
    return (water ? kMeshWater : ground ? kMeshGround : kMeshPlain) * 2 + (shadowed ? 1 : 0);
}
// Builds the head that meshVertex and meshFragment put before their bodies by undoing meshProgram:
// 5 / 2 = 2 picks WATER and 5 % 2 = 1 adds SHADOWED, while 0 gets the version line alone. Build
// both stages of a drawn mesh program from the same number, or a surface may move as water and be
// coloured as something else.
inline std::string meshDefines(int program) {
    // GLSL allows nothing but white space and comments before #version, so it comes ahead of the
    // defines, and the mesh bodies carry no version line of their own.
    std::string src = "#version 330 core\n";
    // TERRAIN makes the fragment shader replace texture and vertex colour with groundColor, at
    // alpha 1. It is given the interpolated normal even under uFlat. Slope there is 1 - n.y: 0 on
    // level ground, 1 on a wall. Rock blends in over 0.08 on either side of uGround.w: with a
    // limit of 0.4 and noise at its middle (fine = 0.5), a slope of 0.32 shows none, 0.40 half and
    // 0.48 full rock. Rock is mixed in last and so covers grass, field and beach.
    if (program / 2 == kMeshGround) src += "#define TERRAIN\n";
    // WATER compiles in the waves and waterColor, each still behind its uniform: uWave.x and
    // uWaterDeep.a must be above 0. The two sines weigh 0.6 and 0.4, so a height of 0.3 moves the
    // surface by at most 0.3 either way; uWave.y is a divisor and must not be 0 with waves on.
    // waterColor divides the shore back out of base.a: with an opaque texture, a colour alpha of
    // 0.85 at shore 0.5 arrives as 0.425 and becomes 0.85 again before the bank's fade is applied.
    if (program / 2 == kMeshWater) src += "#define WATER\n";
    // Without SHADOWED, sunShadow returns 1.0 before it touches the map. With it, points outside
    // the map and draws with uShadows at 0 still count as fully lit. The lookup is pushed 0.08
    // along the normal and its depth reduced by 0.0009 to keep a surface from shadowing itself.
    // Nine taps are averaged, so three blocked ones give 0.67; near the border, at p.x = 0.04, the
    // fade is half way and lifts that to 0.83.
    if (program % 2) src += "#define SHADOWED\n";
    return src;
}
// The body reads the model matrix as four attributes, one per column, so locations 4 to 7 and
// their order are a contract with the code that fills the instance buffer. vWorld is taken after
// the waves have moved the vertex, so haze, point lights and shadow lookup follow the moved
// surface; vNormal is not tilted by the waves.
inline std::string meshVertex(int program) {
    return meshDefines(program) + kMeshVertexBody;
}
// The body sums the light first and multiplies it into the base colour once. Ambient blends by
// n.y: ground colour at -1, an even mix at 0, sky colour at 1. A point light at half its range
// gives 0.5 * 0.5 = 0.25 of its strength, and uPointCount must stay within the 8 array slots.
// Emission is added after the multiplication, so it shows in the dark; haze comes last, so glowing
// parts fade with distance too.
inline std::string meshFragment(int program) {
    return meshDefines(program) + kMeshFragmentBody;
}

// The sun's depth pass: the plain mesh vertex shader (meshVertex(kMeshPlain * 2)) writes
// depth, this writes nothing else.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky: a full-screen triangle shaded by the elevation of the view ray.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray is the difference between the pixel's points on the near and far planes, each
// divided by its own w. Both sides of the horizon tend to the same haze: the blends above give 0
// at e = 0, and below it the distance to the sea grows until hazeAmount is 1. From 50 above the
// sea, e = -0.1 gives 50 / 0.1 = 500 units. Clouds lie at (700 - camera height) / e along the ray
// and are skipped up to e = 0.015, where that distance would run away.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec2 uFog;        // start, end
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColor;   // colour times intensity
uniform vec3 uSkyAmbient;
uniform vec3 uCamPos;
uniform float uTime;
uniform vec4 uSea;        // the sea's own colour and alpha, a = 0 when the view has none; its level
uniform float uSeaLevel;
out vec4 fragColor;
)" SKYLIFT_GLSL_NOISE SKYLIFT_GLSL_HAZE_AMOUNT SKYLIFT_GLSL_HAZE_COLOR R"(
const float kCloudHeight = 700.0;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float e = d.y;
    vec3 haze = hazeColor(d);
    vec3 c;
    if (e >= 0.0) {
        // The haze at the horizon, the horizon's colour a little above it, the sky overhead.
        c = mix(haze, uHorizon, smoothstep(0.0, 0.08, e));
        c = mix(c, uSky, pow(smoothstep(0.02, 1.0, e), 0.55));
        float s = max(dot(d, uSunDir), 0.0);
        c += uSunColor * vec3(1.0, 0.85, 0.6) * (0.15 * pow(s, 8.0) + 0.2 * pow(s, 64.0) + 0.5 * pow(s, 900.0));
        c += vec3(1.0, 0.98, 0.9) * smoothstep(0.9993, 0.9997, s);
        // Clouds on a layer high above the island, drifting, sinking into the haze far off.
        if (e > 0.015) {
            vec2 p = (uCamPos.xz + d.xz * ((kCloudHeight - uCamPos.y) / e)) * 0.0011 + vec2(uTime * 0.003, uTime * 0.0012);
            float n = fbm(p);
            float cover = smoothstep(0.52, 0.67, n) * smoothstep(0.015, 0.14, e);
            if (cover > 0.0) {
                float lit = dot(uSunColor, vec3(0.3, 0.5, 0.2));
                vec3 cloud = mix(uHorizon * 0.82, vec3(1.0), smoothstep(0.55, 0.85, n)) * (0.75 + 0.25 * min(lit, 1.0));
                cloud += uSunColor * vec3(1.0, 0.9, 0.75) * 0.2 * pow(s, 6.0);
                c = mix(c, cloud, cover * 0.92);
            }
        }
    } else if (uSea.a > 0.0 && uCamPos.y > uSeaLevel) {
        // Past the ground and the water's mesh the sea runs on to the horizon under the same
        // haze, as the water looks over the ground's wet sand.
        float t = (uCamPos.y - uSeaLevel) / max(-e, 1e-4);
        vec3 light = uSkyAmbient + uSunColor * max(uSunDir.y, 0.0);
        vec3 sea = mix(vec3(0.66, 0.60, 0.45), uSea.rgb, uSea.a) * light;
        c = mix(sea, haze, hazeAmount(t));
    } else {
        c = haze;
    }
    fragColor = vec4(c, 1.0);
}
)";

// Particles: camera-facing quads with a soft round edge.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 w = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iPosSize.w * 0.5;
    vCorner = aCorner;
    vColor = iColor;
    vWorld = w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Particles fade to the plain fog colour without the sun's tint, so uSunDir is not needed here.
// hazeAmount is scaled to reach exactly 1 at the fog's end: with fog from 100 to 500, a particle
// at 300 has x = 0.5 and gets 0.632 / 0.982 = 0.64. Additive particles carry their alpha in the
// colour and are dimmed by 1 - f, since added fog colour would brighten the distance. The others
// leave alpha unmultiplied, so the two paths need different blend functions.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uAdditive;
out vec4 fragColor;
)" SKYLIFT_GLSL_HAZE_AMOUNT R"(
void main() {
    float r = length(vCorner);
    float a = vColor.a * smoothstep(1.0, 0.2, r);
    if (a <= 0.002) discard;
    float f = hazeAmount(length(vWorld - uCamPos));
    vec3 c = mix(vColor.rgb, uFogColor, f);
    fragColor = uAdditive != 0 ? vec4(c * a * (1.0 - f), 1.0) : vec4(c, a);
}
)";

// The 2D HUD: quads in window pixels.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Glyph coverage is moved from red to alpha before the tint: coverage 0.5 under a tint of (1, 0,
// 0, 0.8) gives (1, 0, 0, 0.4). Images are tinted directly, and white leaves them as they are.
// Alpha is not multiplied into the colour here, so the blending has to do that.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uCoverage;  // glyphs: one channel, the coverage, drawn as white of that alpha
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = (uCoverage != 0 ? vec4(1.0, 1.0, 1.0, t.r) : t) * vColor;
}
)";

} // namespace sky::shaders
