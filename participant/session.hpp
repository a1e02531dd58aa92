// What a participant's visit holds from the greeting to Exit: the configuration, the rosters,
// and the membership table, loaded when first needed. The menu owns one Session and passes it
// down; the operations that are called on their own make the part they need for that call.
#pragma once

#include <vector>

#include "store/configLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/table/records.hpp"

namespace participant {

// The configuration entries, read by position; without a file every entry is 0. A file that
// cannot be read is reported when the Configuration is made.
class Configuration {
  public:
    Configuration();

    const Config* get() const { return configs_.get() != nullptr ? configs_.get() : none_.data(); }

  private:
    configTable::Array configs_;
    std::vector<Config> none_ = std::vector<Config>(static_cast<std::size_t>(configCount));
};

// The membership table, loaded when a roster configuration menu or a new roster's id first needs
// it; a file that cannot be read is reported then, and gives an empty table.
class Membership {
  public:
    JugadoresPlantilla** links();

    // Writes the table to the membership's output file and reports how that went. The writer
    // releases what it is given, and the membership keeps its table: it gets a copy.
    void write() const;

  private:
    table::Array<JugadoresPlantilla> links_;
    bool loaded_ = false;
};

// The visit's state. The membership lives as long as the visit, so that each roster
// configuration menu sees what the earlier ones bought and removed, and a new roster's id every
// link.
struct Session {
    // Loads the configuration, then the rosters; what cannot be read is reported.
    Session();

    // Writes the rosters to their output file and reports how that went.
    void writeRosters() const;

    Configuration configs;
    table::Array<Plantilla> plantillas;
    Membership membership;
};

}  // namespace participant
