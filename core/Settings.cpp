#include "Settings.h"

TIni Ini;
std::string ProgramDir;
bool FirstRun = false;
