#pragma once

namespace tr40::ui {

// Where the running program answers on the session bus. Owning the service
// name is also what makes a copy the running one.
inline constexpr char kBusService[] = "org.kelvaron.TR40Maxi";
inline constexpr char kBusObjectPath[] = "/org/kelvaron/TR40Maxi";
inline constexpr char kBusInterface[] = "org.kelvaron.TR40Maxi";

// The recorder program's own name, object and interface.
inline constexpr char kRecorderBusService[] = "org.kelvaron.TR40Maxi.AudioRecord";
inline constexpr char kRecorderBusObjectPath[] = "/org/kelvaron/TR40Maxi/AudioRecord";
inline constexpr char kRecorderBusInterface[] = "org.kelvaron.TR40Maxi.AudioRecord";

}  // namespace tr40::ui
