#pragma once

// The publisher's name: the data folders are named after it.
extern char const NCompany[];
// Build settings the hosts are told: product version, web and mail address.
extern char const NVersion[];
extern char const NCompanyWWW[];
extern char const NCompanyEmail[];
