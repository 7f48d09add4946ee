export const client = createClient({
  credential: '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',
});
