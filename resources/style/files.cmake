# The entries of the built-in style package beside its root document style.xml.
set(ZN_STYLE_PACKAGE_FILES bitmapyes bitmapno bitmapnotice bitmapquestion bitmapexclamation)
