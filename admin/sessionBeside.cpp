// The session that a matchday's close may not run beside, told by the league's sessions.
#include "admin/sessionBeside.hpp"

#include "admin/roles.hpp"
#include "admin/text.hpp"
#include "season/sessions.hpp"

namespace admin {

season::Result<std::optional<std::string>> sessionBesideClose() {
    season::Result<std::vector<season::SessionInfo>> running = season::sessions();
    if (!running) {
        return running.failure();
    }
    for (const season::SessionInfo& session : *running) {
        if (session.role == cronista) {
            return std::optional<std::string>("cronista " + quoted(session.username) +
                                              " has a session, " + session.begun());
        }
    }
    return std::optional<std::string>();
}

}  // namespace admin
