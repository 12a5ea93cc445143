// The service's one page, made at build time from page/korveld.html.
#pragma once

#include <string>

namespace korveld {

std::string KorveldPageHtml();

}  // namespace korveld
