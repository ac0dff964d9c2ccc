#include "platform/DesktopMain.h"

int main(int argc, char** argv) { return platform::DesktopMain(argc, argv); }
