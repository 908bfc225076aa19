"""Reads a rich-text document dump with xml.etree and summarises it.

Prints the number of top-level items, the count of each element kind in the
whole tree, and the texts of the words in document order.
"""
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "stml", root.tag
print("items", len(root))
for tag in ("p", "tr", "td", "img"):
    print(tag, len(root.findall(".//" + tag)))
for p in root.iter("p"):
    assert len(p) >= 1 and all(w.tag == "w" for w in p), "a paragraph holds words only"
for tr in root.iter("tr"):
    assert all(td.tag == "td" for td in tr), "a row holds cells only"
texts = [w.text for w in root.iter("w") if w.text]
print("texts", "|".join(texts))
