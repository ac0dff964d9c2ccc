// Scripted play reads its lines from files: any line must be read against the command table
// (or refused with a message) without crashing.
#include "app/ScriptRegistry.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::optional<app::ScriptCall> call;
    std::string error;
    if (app::ScriptRegistry::Default().Parse(line, call, error) && call)
        for (const app::ScriptCommand::Arg& arg : call->Command().args)
            if (call->Has(arg.name)) (void)call->Text(arg.name);
    return 0;
}
