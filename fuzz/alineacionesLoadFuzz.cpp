// Fuzzes the line-ups table: any bytes as data/Alineaciones.txt, loaded and written back.
#include "store/alineacionesLoad.hpp"

#include "fuzz/threeNumbers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<
        fuzz::ThreeNumbers<Alineacion, loadAlineaciones, writeAlineaciones, &alineacioncount>>(
        data, size);
    return 0;
}
