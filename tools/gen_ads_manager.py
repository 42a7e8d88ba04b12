#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes assets/templates/AdsManager.json: the ads service each menu scene places (the
boot, main menu and vehicle selection scenes name it as their "AdsManager").

One object with the consent form's controller and the ad network beside it: live ads
(not the network's test ads), the rewarded and interstitial placements, a banner along
the top and the smaller one at the bottom left kept hidden until a screen asks for it,
and no banner while a level is flown.

Run from the repository root: python3 tools/gen_ads_manager.py
"""
import os

import scene_objects

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "templates", "AdsManager.json")


def ads_manager():
    return scene_objects.obj("AdsManager", behaviours=[
        scene_objects.beh("ConsentController"),
        scene_objects.beh("MobAdsNetwork", TestMode=False, RewardedPlacementId="Rewarded_Android",
                          InterstitialPlacementId="Interstitial_Android", _bannerType="Banner",
                          _bannerPosition="Top", statusOfBanner="Show", _customBannerPosition="BottomLeft",
                          statusOfCustomBanner="Hide", _consentController=".", HideBannersInScenes=["playscreen"]),
    ])


if __name__ == "__main__":
    scene_objects.write_json(OUT, ads_manager(), "tools/gen_ads_manager.py")
    print("AdsManager.json written")
