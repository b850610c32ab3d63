// git_status against the git runs it stands for: a repository of 5,000 files with 500 changed,
// timed through build/vantrel-invoke (less the tool's own start-up, measured with a command that
// starts no process) and through `git status --porcelain` plus the two numstat runs done directly.
// Prints the raw figures, then `git-status: ratio=<x> goal<=1.2` as its last line.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { median, watchLoad } from "./lib/common.mjs";

const ROOT = resolve(import.meta.dirname, "..");
const INVOKE = process.env.VANTREL_INVOKE ?? join(ROOT, "build/vantrel-invoke");
const FILES = 5000;
const CHANGED = 500;
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 15);

if (!existsSync(INVOKE)) {
  console.error(`git-status: ${INVOKE} is missing; build first`);
  process.exit(1);
}

const env = {
  ...process.env,
  GIT_CONFIG_GLOBAL: "/dev/null",
  GIT_CONFIG_NOSYSTEM: "1",
  GIT_AUTHOR_NAME: "Bench",
  GIT_AUTHOR_EMAIL: "bench@example.invalid",
  GIT_COMMITTER_NAME: "Bench",
  GIT_COMMITTER_EMAIL: "bench@example.invalid",
};

function run(cmd, args, cwd) {
  const r = spawnSync(cmd, args, { cwd, env, encoding: "utf8", maxBuffer: 64 << 20 });
  if (r.status !== 0) throw new Error(`${cmd} ${args.join(" ")} failed: ${r.stderr}`);
  return r.stdout;
}

function timed(fn) {
  const t0 = process.hrtime.bigint();
  fn();
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

const load = watchLoad();
const repo = mkdtempSync(join(tmpdir(), "vantrel-bench-git-"));
try {
  run("git", ["init", "-q", "-b", "main"], repo);
  for (let i = 0; i < FILES; i++) {
    const dir = join(repo, `folder-${i % 50}`);
    mkdirSync(dir, { recursive: true });
    const lines = Array.from({ length: 20 }, (_, k) => `file ${i} line ${k}`).join("\n");
    writeFileSync(join(dir, `note ${i}.md`), lines + "\n");
  }
  run("git", ["add", "-A"], repo);
  run("git", ["commit", "-q", "-m", "base"], repo);
  // 200 staged edits, 200 unstaged edits, 100 new files.
  for (let i = 0; i < CHANGED; i++) {
    const n = i * 10;
    const file = join(repo, `folder-${n % 50}`, `note ${n}.md`);
    if (i < 400) writeFileSync(file, `changed ${i}\n` + `file ${n} line 1\n`);
    else writeFileSync(join(repo, `folder-${i % 50}`, `new ${i}.md`), "new\n");
    if (i < 200) run("git", ["add", file], repo);
  }
  const args = JSON.stringify({ workspacePath: repo });
  const reply = JSON.parse(run(INVOKE, ["git_status", args], repo));
  if (reply.length !== CHANGED) throw new Error(`git_status answered ${reply.length} entries, expected ${CHANGED}`);

  const noop = JSON.stringify({ program: "node" }); // refused by the allow-list: no child process
  const startup = [], invoke = [], direct = [];
  run(INVOKE, ["git_status", args], repo); // warm the index and the caches once
  for (let r = 0; r < ROUNDS; r++) {
    startup.push(timed(() => run(INVOKE, ["which_cli", noop], repo)));
    invoke.push(timed(() => run(INVOKE, ["git_status", args], repo)));
    direct.push(
      timed(() => {
        run("git", ["-C", repo, "status", "--porcelain"], repo);
        run("git", ["-C", repo, "diff", "--numstat"], repo);
        run("git", ["-C", repo, "diff", "--numstat", "--cached"], repo);
      }),
    );
  }
  const s = median(startup), i = median(invoke), d = median(direct);
  const command = Math.max(i - s, 0);
  console.log(`files=${FILES} changed=${CHANGED} rounds=${ROUNDS}`);
  console.log(`vantrel-invoke start-up median_ms=${s.toFixed(2)}`);
  console.log(`vantrel-invoke git_status median_ms=${i.toFixed(2)} command_only_ms=${command.toFixed(2)}`);
  console.log(`git status + 2 numstat median_ms=${d.toFixed(2)}`);
  load.report();
  console.log(`git-status: ratio=${(command / d).toFixed(3)} goal<=1.2`);
} finally {
  rmSync(repo, { recursive: true, force: true });
}
