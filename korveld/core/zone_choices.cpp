/*
 * Builds the zone and character lists that are written into the page, from the signs' zone tables
 * and the picker table.
 */
#include "zone_choices.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "european_characters.h"
#include "time_zones.h"

namespace korveld {

std::string ZoneValue(int index) {
  if (index < 0 || index >= korvel::kZoneCount) index = korvel::kUtcZoneIndex;
  // The table's bias counts the other way: a bias of -60 gives east 60 and "+1", and a bias of 270
  // gives -270 and "-4:30". An index outside the table falls back to the UTC zone.
  const int east = -korvel::ZoneBias[index];  // minutes east of UTC
  if (east == 0) return "UTC";
  const int minutes = east < 0 ? -east : east;
  char text[32];
  if (minutes % 60) {
    std::snprintf(text, sizeof text, "%c%d:%02d", east < 0 ? '-' : '+', minutes / 60, minutes % 60);
  } else {
    std::snprintf(text, sizeof text, "%c%d", east < 0 ? '-' : '+', minutes / 60);
  }
  return text;
}

std::string ZoneChoicesJson() {
  nlohmann::json zones = nlohmann::json::array();
  for (int i = 0; i < korvel::kZoneCount; ++i) zones.push_back({{"value", ZoneValue(i)}, {"text", korvel::ZoneNames[i]}});
  return zones.dump();
}

std::string CharacterChoicesJson() {
  nlohmann::json characters = nlohmann::json::array();
  for (int code = 0; code < kEuropeanCharacterCount; ++code) {
    // The marker "<U3B>", read from position 2 for two characters, gives the code "3B".
    characters.push_back({{"code", EuropeanMarker(code).substr(2, 2)}, {"character", EuropeanCharacter(code)}});
  }
  return characters.dump();
}

}  // namespace korveld
