// Fuzzes the results table: any bytes as data/Jornadas.txt, loaded and written back.
#include "store/jornadasLoad.hpp"

#include "fuzz/threeNumbers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<fuzz::ThreeNumbers<Jornada, loadJornadas, writeJornadas, &jornadacount>>(data,
                                                                                             size);
    return 0;
}
