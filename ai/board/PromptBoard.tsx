import type { KeyboardEvent, PointerEvent as ReactPointerEvent } from "react";
import { useBoardDrag } from "../../ui/shell/boardDrag";
import { Icon } from "../../ui/shell/icons";
import { promptStageLabels, promptStages, promptsInStage, type PromptCard, type PromptStage } from "../prompts/cards";
import { boardSubtitle, cardTitle, plural, stageDotColors, statusDot, targetLabel } from "./boardRules";


export type BoardView = "board" | "table";

export interface PromptBoardProps {
  /** The active product's cards, in stored order. */
  prompts: readonly PromptCard[];
  /** The workspace's cards are still being read: the empty state would invite creating over them. */
  loading?: boolean;
  view: BoardView;
  onView(view: BoardView): void;
  onOpen(cardId: string): void;
  onNew(): void;
  onOpenLibrary(): void;
  /** A run of the run hook is under way. */
  running: boolean;
  onStop(): void;
  /** Only their labels are used, for the target chips. */
  senders: ReadonlyArray<{ id: string; label: string }>;
  onRun(card: PromptCard): void;
  onReorder(cardId: string, stage: PromptStage, beforeId: string | undefined): void;
}

/** The page header and the cards as stage columns or one table. */
export function PromptBoard(props: PromptBoardProps) {
  const { prompts, view } = props;
  const { drag, onPress } = useBoardDrag({
    // The table view carries stage labels too; only the board listens.
    active: view === "board" && prompts.length > 0,
    columnAttribute: "data-stage",
    // The run button.
    ignore: "button",
    // The prompt board never marked the body while dragging.
    markBody: false,
    onClick: props.onOpen,
    onDrop: (id, stage, beforeId) => {
      if (isPromptStage(stage)) props.onReorder(id, stage, beforeId);
    },
  });

  let body;
  if (prompts.length === 0 && props.loading) {
    body = (
      <div className="pbp-empty" role="status">
        <p>Loading prompts…</p>
      </div>
    );
  } else if (prompts.length === 0) {
    body = (
      <div className="pbp-empty">
        <Icon name="send" size={28} />
        <p>No prompts yet. Create one, or copy a starting point from the library.</p>
        <div className="row">
          <button type="button" className="btn btn-primary" onClick={props.onNew}>
            New prompt
          </button>
          <button type="button" className="btn btn-outline" onClick={props.onOpenLibrary}>
            Browse library
          </button>
        </div>
      </div>
    );
  } else if (view === "board") {
    body = (
      <div className="pb-board">
        {promptStages.map((stage) => {
          const cards = promptsInStage(prompts, stage);
          return (
            <section key={stage} className="pb-col" data-stage={stage} data-drop-over={drag?.over === stage ? "" : undefined}>
              <header className="pb-col-head">
                <span className="pb-dot" style={{ background: stageDotColors[stage] }} />
                <span className="pb-col-label">{promptStageLabels[stage]}</span>
                <span className="pb-count">{cards.length}</span>
              </header>
              <div className="pb-col-cards">
                {cards.map((card) => (
                  <CardFace
                    key={card.id}
                    card={card}
                    dragged={drag?.id === card.id}
                    running={props.running}
                    senders={props.senders}
                    onPress={(event) => onPress(event, card.id)}
                    onOpen={() => props.onOpen(card.id)}
                    onRun={() => props.onRun(card)}
                  />
                ))}
              </div>
            </section>
          );
        })}
      </div>
    );
  } else {
    body = (
      <div className="pb-table" role="table">
        <div className="pb-table-row pb-table-head" role="row">
          {["Prompt", "Target", "Connected", "Stage"].map((head) => (
            <span key={head} role="columnheader">
              {head}
            </span>
          ))}
        </div>
        {prompts.map((card) => {
          const known = isPromptStage(card.stage);
          return (
            <button key={card.id} type="button" className="pb-table-row" role="row" onClick={() => props.onOpen(card.id)}>
              <span className="pb-table-title">{cardTitle(card)}</span>
              <TargetChip target={card.target} senders={props.senders} />
              <span className="muted">{plural(card.contextPaths?.length ?? 0, "doc")}</span>
              <span className="pb-stage" data-stage={card.stage}>
                {known ? promptStageLabels[card.stage as PromptStage] : card.stage}
              </span>
            </button>
          );
        })}
      </div>
    );
  }

  return (
    <div>
      <div className="tool-head">
        <div>
          <div className="pbp-eyebrow">AI handoff</div>
          <h1 className="pbp-title">Prompts</h1>
          <p className="pbp-sub">{props.loading && prompts.length === 0 ? "Loading prompts…" : boardSubtitle(prompts)}</p>
        </div>
        <div className="tool-head-actions pbp-actions">
          {props.running && (
            <button type="button" className="btn btn-outline" data-tip="Stop running" onClick={props.onStop}>
              <Icon name="square" size={13} /> Stop
            </button>
          )}
          <button type="button" className="btn btn-outline" data-tip="Browse prompt library" onClick={props.onOpenLibrary}>
            <Icon name="book" size={13} /> Library
          </button>
          <div className="seg" role="group" aria-label="View">
            {(["board", "table"] as const).map((v) => (
              <button key={v} type="button" className={view === v ? "on" : undefined} aria-pressed={view === v} onClick={() => props.onView(v)}>
                {v === "board" ? "Board" : "Table"}
              </button>
            ))}
          </div>
          <button type="button" className="btn btn-primary" onClick={props.onNew}>
            <Icon name="plus" size={14} /> New prompt
          </button>
        </div>
      </div>
      {body}
      {drag && (
        <div className="pb-drag-ghost" style={{ left: drag.x + 12, top: drag.y + 12 }}>
          {cardTitle(prompts.find((card) => card.id === drag.id) ?? { title: "" })}
        </div>
      )}
    </div>
  );
}

const isPromptStage = (stage: string): stage is PromptStage => (promptStages as readonly string[]).includes(stage);

function TargetChip({ target, senders }: { target: string; senders: PromptBoardProps["senders"] }) {
  return (
    <span className="chip pb-target">
      <Icon name="send" size={11} /> {targetLabel(senders, target)}
    </span>
  );
}

function CardFace(props: {
  card: PromptCard;
  dragged: boolean;
  running: boolean;
  senders: PromptBoardProps["senders"];
  onPress(event: ReactPointerEvent): void;
  onOpen(): void;
  onRun(): void;
}) {
  const { card } = props;
  const dot = statusDot(card);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget) return;
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    props.onOpen();
  };
  return (
    <div
      className={`pb-card${props.dragged ? " dragging" : ""}`}
      tabIndex={0}
      aria-label={cardTitle(card)}
      data-card-id={card.id}
      onPointerDown={props.onPress}
      onKeyDown={onKeyDown}
    >
      <div className="pb-card-top">
        <span className={`pb-dot${dot.pulse ? " pulse" : ""}`} style={{ background: dot.color }} />
        <span className="pb-card-title">{cardTitle(card)}</span>
        <button
          type="button"
          className="btn-icon pb-run"
          data-tip="Run this prompt"
          aria-label="Run this prompt"
          disabled={props.running}
          hidden={props.running}
          onClick={(event) => {
            event.stopPropagation();
            props.onRun();
          }}
        >
          <Icon name="play" size={12} />
        </button>
      </div>
      <div className="pb-card-meta">
        <TargetChip target={card.target} senders={props.senders} />
        <span className="spacer" />
        <span className="muted pb-docs" data-tip="connected docs">
          <Icon name="file-text" size={11} /> {card.contextPaths?.length ?? 0}
        </span>
      </div>
    </div>
  );
}
