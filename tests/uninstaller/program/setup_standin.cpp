// Stands in for the installation program on the installation media: appends to "runs.txt"
// beside itself the argument it was given and the contents of the list that "/X=" names,
// so that a test can see what a repair handed over.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string record = self;
  record = record.substr(0, record.rfind('\\') + 1) + "runs.txt";
  const std::string argument = argc > 1 ? argv[1] : "";
  std::string list = "(no list)";
  if (argument.rfind("/X=", 0) == 0) {
    std::ifstream file(argument.substr(3), std::ios::binary);
    if (file) {
      std::ostringstream contents;
      contents << file.rdbuf();
      list = contents.str();
    }
  }
  std::ofstream(record, std::ios::binary | std::ios::app) << "run " << argument << "\r\n" << list << "end\r\n";
  return 0;
}
