#pragma once

// The product's compiled-in module resource library, with the built-in style package
// under "nstyle" and "smstyle", for tests that build a style without the product.

// Main thread, before any style loads its defaults; allocates. Makes the globals'
// resource library the compiled-in one (read in place) and points the module resource
// buffer at it, so a later NGlobals::Initialize loads the same. Repeating it is harmless.
void NInstallBuiltInStylePackage();
