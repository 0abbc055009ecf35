#pragma once

#include <nlohmann/json_fwd.hpp>

// The fixed description of this client sent with every playback-information
// request: direct play only (no transcoding, codec, container or response
// profiles), with the subtitle formats the player can load or read embedded.
nlohmann::ordered_json buildDeviceProfile();
