// The glTF reader's own code, compiled once here with the engine's settings for it (no image
// decoding, no writing, no file access: see CMakeLists.txt).
#include <fstream>
#include <sstream>
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
