// The words of the acquisition state word scopeState, the one place the program spells them.
#pragma once

#include <QLatin1String>

namespace kamre::scopestate {

inline constexpr QLatin1String idle{"idle"};             // end of the start-up
inline constexpr QLatin1String Idle{"Idle"};             // device connection; the timer ignores it
inline constexpr QLatin1String startscope{"startscope"}; // set the instrument up anew
inline constexpr QLatin1String scope{"scope"};           // point-by-point sweeps
inline constexpr QLatin1String scopech1f{"scopech1f"};   // block acquisition of CH1
inline constexpr QLatin1String scopech2f{"scopech2f"};   // block acquisition of CH2
inline constexpr QLatin1String changes{"changes"};       // a setting changed while running
inline constexpr QLatin1String changes1{"changes1"};     // handled like "changes"
inline constexpr QLatin1String stoped{"stoped"};         // STOP
inline constexpr QLatin1String calibrationint{"calibrationint"}; // linearity calibration runs

} // namespace kamre::scopestate
