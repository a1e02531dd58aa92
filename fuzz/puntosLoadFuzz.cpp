// Fuzzes the points table: any bytes as data/Puntos.txt, loaded and written back.
#include "store/puntosLoad.hpp"

#include "fuzz/threeNumbers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<fuzz::ThreeNumbers<Punto, loadPuntos, writePuntos, &puntocount>>(data, size);
    return 0;
}
