// SPDX-License-Identifier: MIT
#pragma once
// This build's ad identifiers and store link: what a scene leaves unset on the ad
// service and the ad components takes these.
namespace skylift::ad_settings {

inline constexpr const char* kPackageName = "com.skylift.rescue";
// The store's deep link to an app's page; "?id=PACKAGE" follows.
inline constexpr const char* kStoreLinkPrefix = "market://details";

// Primary network ad units.
inline constexpr const char* kBanner = "novamob-app-0000000000000001/1000000001";
inline constexpr const char* kCustomBanner = "novamob-app-0000000000000001/1000000002";
inline constexpr const char* kInterstitial = "novamob-app-0000000000000001/1000000003";
inline constexpr const char* kRewarded = "novamob-app-0000000000000001/1000000004";
inline constexpr const char* kAppOpen = "novamob-app-0000000000000001/1000000005";

// The video network's game identifier.
inline constexpr const char* kVexaGameId = "5000001";

// The hashed identifier of the device the consent-form script treats as a test device.
inline constexpr const char* kTestDeviceHashedId = "0F3C9A7B2D4E6F8091A2B3C4D5E6F708";

} // namespace skylift::ad_settings
