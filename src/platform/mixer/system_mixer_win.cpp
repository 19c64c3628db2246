#include "platform/mixer/create_system_mixer.h"
#include "platform/mixer/endpoint_mixer.h"

namespace sonavek {

std::unique_ptr<Mixer> createSystemMixer() {
    // The winmm mixer sets only this program's own volume since Windows Vista: the speakers'
    // volume is the default output device's.
    return std::make_unique<EndpointMixer>();
}

} // namespace sonavek
