/*
 * Names the game's sounds. The sound bank joins RESOURCE_FOLDER and a key into the path it
 * registers, such as "SFX/BOX_DROP".
 */
#pragma once
#include <string>

namespace Gameplay::AudioModule {

// Sound keys: resource names under "SFX/".
struct AudioLibrary {
    static constexpr const char* RESOURCE_FOLDER = "SFX/";
    static constexpr const char* BUTTON_CLICK = "BUTTON_CLICK";
    static constexpr const char* SCAN_PRODUCT = "SCAN_PRODUCT";
    // Shared by the random draw and the sound bank. Both put a fixed "0" before the number, so 10
    // would give "010".
    static constexpr int StepAudioCount = 9;

    static inline const std::string IDLE_MUSIC = "Playtime LOOP";
    static inline const std::string CASH_SUCCESS = "CASH_SUCCESS";
    static inline const std::string CASH_FAIL = "CASH_FAIL";
    static inline const std::string REGISTER_OPEN = "CASH_REGISTER_OPEN";
    static inline const std::string BOX_DROP = "BOX_DROP";
    // The same key as PLACE_PRODUCT, so both play one clip; ORDER_PLACED shares CASH_SUCCESS in
    // the same way.
    static inline const std::string BOX_OPEN = "PLACE_PRODUCT";
    static inline const std::string ORDER_PLACED = "CASH_SUCCESS";
    static inline const std::string ORDER_DELIVERED = "ORDER_DELIVERED";
    static inline const std::string PLACE_PRODUCT = "PLACE_PRODUCT";
    static inline const std::string PLAYER_JUMP = "Jump";
    static inline const std::string Level_UP = "LEVEL_UP";
    static inline const std::string TUTORIAL_WELCOME = "WELCOME";
    static inline const std::string CUSTOMER_ARRIVED = "CUSTOMER_ARRIVED";

    // "Player_Footstep_01" to "Player_Footstep_09", drawn uniformly.
    static std::string GetRandomStepSound();
};

}  // namespace Gameplay::AudioModule
