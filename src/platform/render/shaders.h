#pragma once
// GLSL 3.30 core sources of the renderer, shared with the bare frame benchmark so that
// both draw with the same shader cost.
namespace sky::shaders {

// Meshes, terrain and water. Per-instance model matrix, colour and emission; flat
// shading from screen-space derivatives so one mesh serves both looks.
inline constexpr const char* kMeshVertex = R"(#version 330 core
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
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    if (uWave.x > 0.0) {
        float k = 6.2831853 / uWave.y;
        float t = uTime * uWave.z;
        w.y += uWave.x * (sin(w.x * k + t) * 0.6 + sin((w.z * 0.8 + w.x * 0.3) * k * 1.37 - t * 1.3) * 0.4);
    }
    vWorld = w.xyz;
    vNormal = mat3(model) * aNormal;
    vUv = aUv;
    vColor = aColor * iColor;
    vEmission = iEmission;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
uniform sampler2D uTex;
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
out vec4 fragColor;
void main() {
    vec3 n = uFlat != 0 ? normalize(cross(dFdy(vWorld), dFdx(vWorld))) : normalize(vNormal);
    if (uFlat == 0 && !gl_FrontFacing) n = -n;
    vec4 base = texture(uTex, vUv) * vColor;
    if (uWaterDeep.a > 0.0) {
        float facing = abs(dot(n, normalize(uCamPos - vWorld)));
        base = mix(base, vec4(uWaterDeep.rgb, max(base.a, uWaterDeep.a)), facing * facing);
    }
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    light += uSunColor * max(dot(n, uSunDir), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i].rgb * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    vec3 c = base.rgb * light;
    if (vEmission.a > 0.5) c += vEmission.rgb;
    float f = clamp((length(vWorld - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, f), base.a);
}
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

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float e = d.y;
    vec3 c = e > 0.0 ? mix(uHorizon, uSky, pow(clamp(e, 0.0, 1.0), 0.55)) : mix(uHorizon, uFogColor, clamp(-e * 4.0, 0.0, 1.0));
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

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * smoothstep(1.0, 0.2, r);
    if (a <= 0.002) discard;
    float f = clamp((length(vWorld - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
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

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace sky::shaders
