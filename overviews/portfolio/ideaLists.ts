// The two idea lists the overviews count with. They read only the fields below, so any inbox
// record type with these fields fits.
export interface IdeaLike {
  id: string;
  productId?: string;
  title: string;
  kind: string;
  archived?: boolean;
  createdAt: number;
}

/** The ideas of one product, collection order kept. */
export function ideasOfProduct<T extends IdeaLike>(ideas: readonly T[], productId: string): T[] {
  return ideas.filter((idea) => idea.productId === productId);
}

/** The ideas not archived, newest first; equal times keep their order. */
export function activeIdeas<T extends IdeaLike>(ideas: readonly T[]): T[] {
  return ideas.filter((idea) => idea.archived !== true).sort((a, b) => (b.createdAt ?? 0) - (a.createdAt ?? 0));
}
