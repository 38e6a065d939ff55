// Made by tools/make_texts.py from texts/catalogue.toml, where each text is told of; do not edit.
#pragma once

namespace dostext {

// The causes of a failure that each tool tells in its own words; the system
// tells the rest.
enum class Cause { not_found, no_permission, folder, disk_full, read_only, name_too_long, too_many_links, count };

}  // namespace dostext
