#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/batch_file.h"

// Switches read from "glbstreams.txt", one per token; 1 turns the batch files of
// the token on.
struct BatchSwitches {
  int gene_diversity = 0;           // _GENE_DIVERSITY_
  int nucleotide_composition = 0;   // _NUCLEOTIDE_COMPOSITION_
  int molecular_diversity = 0;      // _MOLECULAR_DIVERSITY_
  int mismatch = 0;                 // _MISMATCH_
  int theta = 0;                    // _THETA_
  int linkage_disequilibrium = 0;   // _LINKAGE_DISEQUILIBRIUM_
  int hardy_weinberg = 0;           // _HARDY_WEINBERG_
  int tajima = 0;                   // _TAJIMA_
  int fu_fs = 0;                    // _FU_FS_
  int ewens_watterson = 0;          // _EWENS_WATTERSON_
  int chakraborty = 0;              // _CHAKRABORTY_
  int pairwise_dist = 0;            // _PAIRWISE_DIST_
  int amova_res = 0;                // _AMOVA_RES_
  int allele_freqs = 0;             // _ALLELE_FREQS_
  int detect_selection = 0;         // _DETECT_SELECTION_
};

// The batch summary files of a call, in the working directory. The call makes them and
// its run settings hand them to the analyses (settings::batch). A stream is null while
// its file is off; writers test it and skip their row when it is null.
// Every file except only_mismatch_sp.txt is appended to, so each call adds its own
// title block and column header below those of earlier calls, with its rows.
struct BatchSummaryStreams {
  BatchSwitches switches;
  // Set while the group pass runs: its rows name the project with " (group pass)".
  bool group_pass = false;

  std::unique_ptr<BatchFile> gen_div;             // gen_div.sum
  std::unique_ptr<BatchFile> nucl_comp;           // nucl_comp.sum
  std::unique_ptr<BatchFile> mold_div;            // mold_div.sum
  std::unique_ptr<BatchFile> mismatch;            // mismatch.sum
  std::unique_ptr<BatchFile> mismatch_sp3;        // mismatch_sp3.sum
  std::unique_ptr<BatchFile> mismatch_sp4;        // mismatch_sp4.sum
  std::unique_ptr<BatchFile> only_mismatch_sp;    // only_mismatch_sp.txt (truncated)
  std::unique_ptr<BatchFile> theta;               // theta.sum
  std::unique_ptr<BatchFile> link_dis;            // link_dis.sum
  std::unique_ptr<BatchFile> l_d_pro;             // l_d_pro.sum
  std::unique_ptr<BatchFile> l_d_proIBD;          // l_d_proIBD.sum
  std::unique_ptr<BatchFile> l_d_val;             // l_d_val.sum
  std::unique_ptr<BatchFile> hw;                  // hw.sum
  std::unique_ptr<BatchFile> tajima;              // tajima.sum
  std::unique_ptr<BatchFile> fu_fs;               // fu_fs.sum
  std::unique_ptr<BatchFile> ewens;               // ewens.sum
  std::unique_ptr<BatchFile> chakra;              // chakra.sum
  std::unique_ptr<BatchFile> pairdist;            // pairdist.sum
  std::unique_ptr<BatchFile> FSTdist;             // FSTdist.sum
  std::unique_ptr<BatchFile> VCompdist;           // VCompdist.sum
  std::unique_ptr<BatchFile> pairdiff;            // pairdiff.sum
  std::unique_ptr<BatchFile> tau_uneq;            // tau_uneq.sum
  std::unique_ptr<BatchFile> coanst_c;            // coanst_c.sum
  std::unique_ptr<BatchFile> slatkin;             // slatkin.sum
  std::unique_ptr<BatchFile> NM_value;            // NM_value.sum
  std::unique_ptr<BatchFile> amovares;            // amovares.sum
  std::unique_ptr<BatchFile> allele_freqs;        // allele_freqs.sum
  std::unique_ptr<BatchFile> selectionDetection;  // selectionDetection.sum

  // The writes of the call, counted so that a project takes back its own.
  int write_round = 0;
  // Why a batch file asked for takes no row of the call: its name is another user's
  // symbolic link (see core/link_end.h). Its stream stays null.
  std::vector<std::string> refused_files;
};

// Clears the switches and the group pass, then sets those whose tokens appear in
// `directory` + "glbstreams.txt" (the first line is a title and is skipped). Why a file
// that is there could not be opened or read whole ("cannot be opened: <reason>", "could
// not be read: <reason>"; every switch stays off then), or an empty text.
std::string read_global_stream_switches(BatchSummaryStreams& batch, std::string_view directory);

// The names of the batch files of every switch that is on, in the order in which the
// files are created.
std::vector<std::string> batch_file_names(const BatchSwitches& switches);

// Opens the batch files of every switch that is on, each with its title block and
// column header, which are written with the first rows (a file without rows is not
// written); a file whose name is a link that is not followed stays closed, and
// `refused_files` says why. Out of memory: closes them again and reports it.
void initialize_zelmoran_global_objects(BatchSummaryStreams& batch);

// A call that fails leaves no row in the batch files: the rows of a project are held
// until it has succeeded, and taken back when it or the call fails after they were
// written.

// Writes the rows held by every open batch file, each file's in one write: why not all
// of them reached their files ("the batch file \"<name>\" could not be written whole:
// <why>", the first such file; none of the rows stays then), or an empty text.
std::string write_batch_rows(BatchSummaryStreams& batch);
// Forgets the rows held: those of a project that failed.
void drop_batch_rows(BatchSummaryStreams& batch);
// Which rows written to take back: those of the project just written, or every row of
// the call.
enum class BatchRows { project, call };
// Takes back rows written: an empty text when none of them stays, otherwise which file
// keeps them and why ("its rows stay in the batch file \"<name>\": <why>").
std::string take_back_batch_rows(BatchSummaryStreams& batch, BatchRows which);

// Closes every batch file; rows still held are dropped.
void delete_global_objects(BatchSummaryStreams& batch);
