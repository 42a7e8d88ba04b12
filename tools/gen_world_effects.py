# SPDX-License-Identifier: MIT
"""Effect templates of the play scene beside the crash blast: the splash the craft makes
when it goes into the water."""


def splash_template(W):
    # White water thrown up and out, and a low ring of spray spreading on the surface.
    return W.obj("SplashParticles", behaviours=[W.beh("HitCheck")], children=[
        W.obj("Spout", behaviours=[W.beh(
            "ParticleSystem", looping=False, duration=0.3, playOnAwake=True, emissionRate=0, burstCount=110,
            startColor="#f2fbffee", endColor="#bfe6ff00", startSize=1.1, endSize=3.2, startSpeed=13,
            startLifetime=1.4, gravityModifier=1.1, shape="Cone", coneAngle=28, radius=1.2, maxParticles=130)]),
        W.obj("Spray", behaviours=[W.beh(
            "ParticleSystem", looping=False, duration=0.5, playOnAwake=True, emissionRate=0, burstCount=70,
            startColor="#e8f6ffcc", endColor="#d0ecff00", startSize=2.0, endSize=6.5, startSpeed=6,
            startLifetime=2.2, gravityModifier=0.05, shape="Sphere", radius=1.5, maxParticles=80)]),
    ])
