#pragma once

// The publisher's name: the data folders are named after it.
extern char const NCompany[];
