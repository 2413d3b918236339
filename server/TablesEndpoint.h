// The remote tables: GET /tables/<name> answers the file of that name in the tables folder (the game's
// assets/Tables by default), read at each request so an edited table is served at once. Only plain names
// with a table extension are served (.tsv as text/tab-separated-values, .csv as text/csv, .txt as
// text/plain); anything else is 404, so a request can never reach outside the folder.
#pragma once
#include <string>

namespace mirthvale::server {

class Server;

class TablesEndpoint {
 public:
  static constexpr const char* kPrefix = "/tables/";
  // The folder the game's content keeps its tables in.
  static std::string DefaultFolder();
  // Adds the route serving the files of `folder`.
  static void Register(Server& server, std::string folder = DefaultFolder());
};

}  // namespace mirthvale::server
