// The signs' forty time zones as the API and the page name them: "UTC", "+1", "-4:30".
#pragma once

#include <string>

namespace korveld {

// The offset of zone `index` as korvelsend's --zone takes it; "UTC" for the UTC zone.
std::string ZoneValue(int index);

// Every zone as [{"value": "+1", "text": "(UTC+1)  Amsterdam, ..."}], in the window's order.
std::string ZoneChoicesJson();

// The European characters as [{"code": "3B", "character": "ü"}], in the picker's order.
std::string CharacterChoicesJson();

}  // namespace korveld
