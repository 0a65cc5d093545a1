/*
 * Carries the consent result to the sinks; defaults mean consent granted.
 */
#pragma once

namespace PyxMonetization::Scripts::Runtime::ConsentModule {

struct ConsentInfo {
    bool IsEuropeArea = false;
    bool IsPersonalized = true;
};

}  // namespace PyxMonetization::Scripts::Runtime::ConsentModule
