/*
 * Holds the text of two browser scripts and writes them as files into a result folder. The tree
 * script keeps the tree as nested objects: gFld and gLnk make a node, insFld and insDoc push it
 * onto the parent's children and return it, so a folder can be held in a variable and given
 * entries later. initializeDocument starts at foldersTree, and treeMenuDraw calls itself for each
 * child one depth further in, 12 pixels a level. It must run after the declarations, since it
 * draws what the children lists hold at that moment; without foldersTree it draws nothing.
 */
#include "output/tree_menu_script.h"

namespace {

// Draws the tree that the run's tree-menu script declares. Plain DOM calls only, so that
// any current browser shows it from a folder on disk or from a web server.
constexpr const char* tree_script = R"js(// Tree menu of a zelsumstat result browser.
//
// The run's own script (<project>.js, loaded after this one) sets the settings below
// and declares the tree:
//   foldersTree = gFld(title, link)              the root folder
//   auxN = insFld(parent, gFld(title, link))     a folder inside a folder
//   insDoc(parent, gLnk(target, title, link))    a document inside a folder
// Titles are HTML text; links are relative to this folder and open in the result frame
// ("basefrm") for target "R". initializeDocument() then draws the tree at the end of
// the page. A folder opens and closes by its [+]/[-] box, or by its title when it has
// no page of its own.

var USETEXTLINKS = 1;   // the title of a folder with a link opens that link
var STARTALLOPEN = 0;   // every folder open at the start (else the root only)
var WRAPTEXT = 1;       // long titles wrap
var PRESERVESTATE = 0;  // the tree is not remembered: each visit starts as set here
var HIGHLIGHT = 1;      // the entry clicked last is highlighted
var ICONPATH = '';      // the tree draws no icons
var foldersTree = null;

function gFld(title, link) {
  return { title: title, link: link, target: 'R', children: [], isFolder: true };
}

function gLnk(target, title, link) {
  return { title: title, link: link, target: target, isFolder: false };
}

function insFld(parent, folder) {
  parent.children.push(folder);
  return folder;
}

function insDoc(parent, doc) {
  parent.children.push(doc);
  return doc;
}

var treeMenuHighlighted = null;

function treeMenuFrame(target) {
  switch (target) {
    case 'B': return '_blank';
    case 'T': return '_top';
    case 'S': return '_self';
    default: return 'basefrm';
  }
}

function treeMenuHighlight(line) {
  if (!HIGHLIGHT) return;
  if (treeMenuHighlighted) treeMenuHighlighted.style.backgroundColor = '';
  line.style.backgroundColor = '#dde4f0';
  treeMenuHighlighted = line;
}

// One entry and, for a folder, the block of its entries below it.
function treeMenuDraw(node, depth, container) {
  var line = document.createElement('div');
  line.className = node.isFolder ? 'treeFolder' : 'treeDocument';
  line.style.paddingLeft = (depth * 12) + 'px';
  if (!WRAPTEXT) line.style.whiteSpace = 'nowrap';
  container.appendChild(line);

  var toggle = null;
  var children = null;
  function setOpen(open) {
    children.style.display = open ? '' : 'none';
    toggle.textContent = open ? '[-] ' : '[+] ';
  }
  if (node.isFolder) {
    toggle = document.createElement('a');
    toggle.href = '#';
    toggle.className = 'treeToggle';
    toggle.onclick = function () { setOpen(children.style.display === 'none'); return false; };
    line.appendChild(toggle);
    children = document.createElement('div');
    for (var i = 0; i < node.children.length; ++i) treeMenuDraw(node.children[i], depth + 1, children);
    container.appendChild(children);
    setOpen(depth === 0 || STARTALLOPEN != 0);
  }

  var opensPage = node.link && (USETEXTLINKS != 0 || !node.isFolder);
  var title = document.createElement(opensPage ? 'a' : 'span');
  if (opensPage) {
    title.href = node.link;
    title.target = treeMenuFrame(node.target);
  }
  title.className = 'treeTitle';
  title.innerHTML = node.title;
  title.onclick = function () {
    treeMenuHighlight(line);
    if (node.isFolder) setOpen(opensPage ? true : children.style.display === 'none');
    return Boolean(opensPage);
  };
  line.appendChild(title);
}

function initializeDocument() {
  if (!foldersTree) return;
  var tree = document.createElement('div');
  tree.id = 'tree';
  treeMenuDraw(foldersTree, 0, tree);
  document.body.appendChild(tree);
}
)js";

// The text consists of comment lines alone, so loading it runs nothing. It spells out ftiens4.js,
// so a change of tree_script_name has to be made here too.
constexpr const char* browser_detection_script =
    "// Browser detection for the tree menu of this result browser: the tree menu\n"
    "// (ftiens4.js) uses only what every current browser offers, so nothing is detected.\n";

// The path is filled in on success as well, so a caller tells the outcome from problem, not from
// path.
UnwrittenFile write_file(const std::string& path, const char* text) {
  WrittenFile out(path);
  out << text;
  return {path, out.close_checked()};
}

}  // namespace

// The names are joined to the folder as it stands: "run/" gives "run/ftiens4.js", while "run"
// would give "runftiens4.js" beside the folder.
UnwrittenFile write_tree_menu_scripts(const std::string& folder) {
  UnwrittenFile unwritten = write_file(folder + tree_script_name, tree_script);
  // The second script is tried when the first left no problem. After a failure the first result is
  // kept, so it is not overwritten by a later success.
  if (unwritten.problem.empty()) unwritten = write_file(folder + browser_detection_name, browser_detection_script);
  // Drops the path that write_file fills in even when all went well.
  return unwritten.problem.empty() ? UnwrittenFile{} : unwritten;
}
