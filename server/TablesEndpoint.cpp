/*
 * Answers table files over one GET route, whose handler checks the garbage fault, opens the file
 * named by the route match and sends its bytes or a 404. The handler keeps the server by reference
 * and the folder by copy, so the Server must outlive its routes.
 */
#include "server/TablesEndpoint.h"

#include <fstream>
#include <sstream>

#include "engine/core/Resources.h"
#include "server/ServerApp.h"

namespace mirthvale::server {
namespace {

// Matching is case-sensitive. Among the names the route admits, only .txt reaches the last return.
const char* ContentTypeOf(const std::string& name) {
  auto ends = [&](const char* ext) {
    std::string e(ext);
    return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".tsv")) return "text/tab-separated-values";
  if (ends(".csv")) return "text/csv";
  return "text/plain";
}

}  // namespace

std::string TablesEndpoint::DefaultFolder() { return engine::Assets::SourceRoot() + "/Tables"; }

void TablesEndpoint::Register(Server& server, std::string folder) {
  // The pattern admits no slash and no leading dot: the name is always a file directly in the folder.
  server.Routes().Get(R"(/tables/([A-Za-z0-9_-][A-Za-z0-9_.-]*\.(tsv|csv|txt)))",
                      [&server, folder](const httplib::Request& req, httplib::Response& res) {
                        if (server.Garbage()) {
                          res.set_content("<html><body>Service temporarily unavailable</body></html>",
                                          "text/html");
                          return;
                        }
                        // Group 1 is the whole file name; group 2 is just the extension.
                        std::string name = req.matches[1];
                        std::ifstream in(folder + "/" + name, std::ios::binary);
                        if (!in) {
                          res.status = 404;
                          res.set_content("no table " + name, "text/plain");
                          return;
                        }
                        // For an empty file the stream insertion sets a fail bit on text, but
                        // str() is still empty and the answer is an empty body.
                        std::ostringstream text;
                        text << in.rdbuf();
                        res.set_content(text.str(), ContentTypeOf(name));
                      });
}

}  // namespace mirthvale::server
