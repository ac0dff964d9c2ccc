// The version document comes from the network: any body must read as a document or be refused,
// and any store link in it must be judged without fault.
#include "game/host/RemoteData.h"
#include "game/host/StoreLink.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto doc = game::RemoteData::Parse(body)) {
        game::StoreLink::IsAllowed(doc->GOOGLEPLAYLINK, why);
        game::StoreLink::IsAllowed(doc->APPLELINK, why);
    }
    game::StoreLink::IsAllowed(body, why);
    return 0;
}
