#include "system/files/NCompany.h"

// Set by the build (CMakeLists.txt: ZN_PRODUCT_VERSION, ZN_COMPANY_WWW, ZN_COMPANY_EMAIL).
char const NVersion[] = ZN_PRODUCT_VERSION;
char const NCompanyWWW[] = ZN_COMPANY_WWW;
char const NCompanyEmail[] = ZN_COMPANY_EMAIL;
